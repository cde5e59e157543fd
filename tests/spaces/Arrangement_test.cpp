/*
 * Checks how the polyline lists of a document become a tree of compartments under a hull, and what
 * that tree then answers. CreateArrangement takes the lists in document order, leaves out those
 * whose permeability is too near zero, and hangs each remaining one under a compartment that
 * encloses its centre. Permeabilities add up along the path from the root, and the sum picks the
 * fill colour of an outline. The later tests go from the setup text through tokens and items to a
 * drawing laid out in rows. The tree is built on request, so tests call CreateArrangement again
 * after changing the document.
 */
#include "spaces/Arrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "entities/curves/CurveEntities.h"
#include "entities/curves/GeoPList.h"
#include "foundation/Console.h"
#include "kernel/Contours.h"
#include "kernel/Curve.h"
#include "kernel/PolylineList.h"
#include "model/document/GeometryInterface.h"
#include "support/BoxCompartments.h"

namespace hulvane {
namespace arrangement_test {

using testing::MakeBoxCompartment;
using testing::TBoxSpec;

// A kind derived from the polyline list: never a compartment of the arrangement.
class TDerivedList : public TGeoPList {
public:
  // The descriptor names TGeoPList as its ancestor, so a test for "is a polyline list" would
  // accept this class. Only a test for the exact class keeps it out of the tree.
  static constexpr TClassDescriptor ClassInfo{"TDerivedList", &TGeoPList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
};

// Holds a document, a tree built from it and a record of the console output, with helpers that
// turn tree questions into plain strings.
class ArrangementTest : public ::testing::Test {
protected:
  ArrangementTest() {
    // The static initialiser registers the classes once per process, although a new fixture is
    // constructed for each test.
    static const bool Registered = [] {
      RegisterCurveEntityClasses();
      return true;
    }();
    (void)Registered;
    // The previous handler has to be kept before it is replaced. The new one captures this fixture
    // and must not outlive it, so the destructor puts the old one back.
    Saved = GlobalConsole->WritelnProc();
    GlobalConsole->SetWritelnProc([this](const std::string& S) { Console.push_back(S); });
  }
  ~ArrangementTest() override { GlobalConsole->SetWritelnProc(Saved); }

  // The document takes ownership; the returned pointer is only valid while the entity stays in the
  // document.
  TGeoPList* Add(const TBoxSpec& B) { return static_cast<TGeoPList*>(Doc.Add(MakeBoxCompartment(B))); }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> W;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& S : Console)
      if (S.rfind("WARNING", 0) == 0) W.push_back(S);
    return W;
  }
  // The two marker texts keep a list that is absent from the tree apart from the root, which is in
  // the tree but has no parent.
  std::string ParentName(const std::string& AName) {
    TArrangementCompartment* Node = Tree.CompartmentsByName(AName);
    if (Node == nullptr) return "<not arranged>";
    return Node->Parent() != nullptr ? Node->Parent()->Name() : "<root>";
  }

  // Declared before the tree so that it is destroyed after it, as the nodes refer to entities of
  // the document.
  TGeometryInterface Doc;
  TArrangement Tree;
  std::vector<std::string> Console;
  std::function<void(const std::string&)> Saved;
};

// The hull 0..40 x -5..5 x 0..10 and compartments inside it.
const TBoxSpec Hull{"Hull", 0, 40, -5, 5, 0, 10, 1};

// None of the four lists passes the threshold. "tank" goes without a warning, while the other
// three get one because "hull" occurs somewhere in their names, in any case.
TEST_F(ArrangementTest, OnlyZeroPermeabilityListsGiveAnEmptyTreeAndOneWarningPerHullNamedList) {
  Add({"Hull", 0, 40, -5, 5, 0, 10, 0});
  Add({"tank", 1, 2, -1, 1, 1, 2, 0});
  Add({"myhullcopy", 0, 40, -5, 5, 0, 10, 1e-4});
  Add({"SideHULL", 0, 40, -5, 5, 0, 10, -1e-4});
  Tree.CreateArrangement(Doc);
  EXPECT_EQ(Tree.Count(), 0);
  EXPECT_EQ(Tree.RootCompartment(), nullptr);
  EXPECT_TRUE(Tree.Size().Unassigned());
  EXPECT_EQ(Tree.GetTreeObject(static_cast<TGeoPList*>(Doc.GetObject(0))), nullptr);
  const std::vector<std::string> Expected{
      "WARNING: Hull Object \"Hull\" has zero or negative permeability, cannot create valid arrangement",
      "WARNING: Hull Object \"myhullcopy\" has zero or negative permeability, cannot create valid arrangement",
      "WARNING: Hull Object \"SideHULL\" has zero or negative permeability, cannot create valid arrangement"};
  EXPECT_EQ(Warnings(), Expected);
}

// The threshold of 1e-4 itself does not count, in either sign. The counts include the hull, so 2
// means that the tank was taken.
TEST_F(ArrangementTest, APermeabilityBeyondTheThresholdInEitherSignMakesACompartment) {
  struct TCase {
    double Permeability;
    bool Compartment;
  };
  for (const TCase& C : {TCase{1e-4, false}, TCase{-1e-4, false}, TCase{1.0001e-4, true}, TCase{-1.0001e-4, true}}) {
    SCOPED_TRACE(C.Permeability);
    // Clearing the document and building again lets one tree serve all four cases.
    Doc.Clear();
    Add(Hull);
    Add({"Tank", 10, 20, -2, 2, 1, 5, C.Permeability});
    Tree.CreateArrangement(Doc);
    EXPECT_EQ(Tree.Count(), C.Compartment ? 2 : 1);
  }
}

// The first list that qualifies has to carry the hull's name. A hull that comes second is not
// searched for, and no warning is written.
TEST_F(ArrangementTest, AFirstCompartmentNotNamedLikeAHullLeavesTheTreeEmpty) {
  Add({"Tank", 10, 20, -2, 2, 1, 5, -0.85});
  Add(Hull);
  Tree.CreateArrangement(Doc);
  EXPECT_EQ(Tree.Count(), 0);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ArrangementTest, DerivedListKindsAreNoCompartments) {
  Add(Hull);
  auto Derived = std::make_unique<TDerivedList>();
  // The derived list gets a real box and a permeability that would qualify inside the hull, so its
  // class is the only thing left to keep it out.
  Derived->PolyList().Assign(MakeBoxCompartment({"D", 10, 20, -2, 2, 1, 5, -0.85})->PolyList());
  Derived->SetName("Derived");
  Derived->SetPermeability(-0.85);
  Doc.Add(std::move(Derived));
  Tree.CreateArrangement(Doc);
  EXPECT_EQ(Tree.Count(), 1);
}

// Placement goes by the centre of a box: DayTank's (7, 0, 1.5) lies in the engine room, Store's
// (22, 0, 4) only in the hull, and Outside's x of 55 in nothing, so that list gets no node.
TEST_F(ArrangementTest, CompartmentsGoUnderTheInnermostListedEnclosingCompartment) {
  Add(Hull);
  Add({"EngineRoom", 5, 15, -4, 4, 0, 8, -0.85});
  Add({"DayTank", 6, 8, -1, 1, 1, 2, -0.1});
  Add({"Store", 14, 30, -4, 4, 0, 8, -0.6});
  // Its centre (14.5, 0, 4) lies in the engine room and in the overlapping store; the engine
  // room is listed first.
  Add({"Lube", 14, 15, -1, 1, 3, 5, -0.1});
  Add({"Outside", 50, 60, -1, 1, 1, 2, -0.85});
  Add({"AftPeak", 0, 3, -2, 2, 1, 5, -0.95});
  Tree.CreateArrangement(Doc);
  ASSERT_NE(Tree.RootCompartment(), nullptr);
  EXPECT_EQ(Tree.RootCompartment()->Name(), "Hull");
  EXPECT_EQ(Tree.RootCompartment()->CompartmentType(), ctHull);
  EXPECT_EQ(ParentName("EngineRoom"), "Hull");
  EXPECT_EQ(ParentName("DayTank"), "EngineRoom");
  EXPECT_EQ(ParentName("Store"), "Hull");
  EXPECT_EQ(ParentName("Lube"), "EngineRoom");
  EXPECT_EQ(ParentName("Outside"), "<not arranged>");
  EXPECT_EQ(ParentName("AftPeak"), "Hull");
  // The adjacent literals join to "engineroom", which shows that the lookup by name ignores case.
  EXPECT_EQ(Tree.CompartmentsByName("enginero" "om")->CompartmentType(), ctDamage);
  // Creation order: a node always after its parent.
  std::vector<std::string> Order;
  for (int I = 0; I < Tree.Count(); ++I) Order.push_back(Tree.Compartments(I)->Name());
  EXPECT_EQ(Order, (std::vector<std::string>{"Hull", "EngineRoom", "DayTank", "Store", "Lube", "AftPeak"}));
  // Depth first, a node before its children.
  std::vector<std::string> Visit;
  // The visitor puts the depth before the name, so "2Lube" stands for a grandchild of the root.
  Tree.VisitTree([&](TArrangementCompartment& N, int D) { Visit.push_back(std::to_string(D) + N.Name()); });
  EXPECT_EQ(Visit, (std::vector<std::string>{"0Hull", "1EngineRoom", "2DayTank", "2Lube", "1Store", "1AftPeak"}));
  EXPECT_EQ(Tree.GetTreeObject(static_cast<TGeoPList*>(Doc.GetObjectByName("Lube")))->Name(), "Lube");
  EXPECT_EQ(Tree.GetTreeObject(static_cast<TGeoPList*>(Doc.GetObjectByName("Outside"))), nullptr);
  // The size is that of the hull alone: Outside reaches x = 60, but the maximum stays 40.
  const TMaxMin Size = Tree.Size();
  EXPECT_DOUBLE_EQ(Size.MinX, 0);
  EXPECT_DOUBLE_EQ(Size.MaxX, 40);
  EXPECT_DOUBLE_EQ(Size.MinY, -5);
  EXPECT_DOUBLE_EQ(Size.MaxZ, 10);
}

// The hull is given for y from 0 to 5 only, and the tank's centre lies at y = -2.5. Mirroring is
// what puts the tank inside.
TEST_F(ArrangementTest, AMirroredHullOfOneSideHoldsCompartmentsOnTheOtherSide) {
  TGeoPList* H = Add({"Hull", 0, 40, 0, 5, 0, 10, 1});
  H->SetMirrored(true);
  Add({"PortTank", 10, 20, -4, -1, 1, 5, -0.85});
  Tree.CreateArrangement(Doc);
  EXPECT_EQ(ParentName("PortTank"), "Hull");
  EXPECT_DOUBLE_EQ(Tree.RootCompartment()->Size().MinY, -5);
  // The tree is a snapshot, so changing the flag takes effect only when the arrangement is built
  // again.
  H->SetMirrored(false);
  Tree.CreateArrangement(Doc);
  EXPECT_EQ(ParentName("PortTank"), "<not arranged>");
}

// A listed value matches within a small tolerance: -0.850001 still gets the colour of -0.85, but
// -0.8501 does not. The sign counts as well, as 0.85 does not match -0.85.
TEST(PermeabilityFill, ColoursByActualPermeability) {
  struct TCase {
    double Actual;
    TColor Fill;
  };
  const TCase Cases[] = {{-0.85, 0xFF0000}, {-0.95, 0x0000FF}, {-0.6, 0x00FFFF},  {-0.9, 0xC0C0C0},
                         {-0.97, 0xC0C0C0}, {-1.5, 0xC0C0C0},  {0, 0x000000},     {-0.96, 0xFF00FF},
                         {-0.5, 0xFF00FF},  {0.85, 0xFF00FF},  {-0.850001, 0xFF0000}, {-0.8501, 0xFF00FF}};
  for (const TCase& C : Cases) EXPECT_EQ(PermeabilityFillColor(C.Actual), C.Fill) << C.Actual;
  EXPECT_EQ(PermeabilityLegend[1].Perm, 0xFF0000u);
  EXPECT_STREQ(PermeabilityLegend[1].Name, "85%");
}

// Adds a nested arrangement of four levels: Hull holds Room, Room holds TankA and TankB, and TankB
// holds Void. Own values are read from the entity in the document and actual values from the tree
// node, so a stored value can be told from a sum.
class ArrangementPermeabilityTest : public ArrangementTest {
protected:
  void SetUp() override {
    Add(Hull);
    Add({"Room", 5, 35, -4, 4, 0, 8, -0.85});
    Add({"TankA", 6, 10, -1, 1, 1, 2, -0.1});
    Add({"TankB", 20, 30, -1, 1, 1, 2, 0.25});
    Add({"Void", 21, 22, -0.5, 0.5, 1.2, 1.8, -0.05});
    Tree.CreateArrangement(Doc);
  }
  // The name has to be arranged, since the lookup returns null for a name without a node.
  double Actual(const std::string& AName) { return Tree.CompartmentsByName(AName)->ActualPermeability(); }
  double Own(const std::string& AName) { return static_cast<TGeoPList*>(Doc.GetObjectByName(AName))->Permeability(); }
  TGeoPList& Entity(const std::string& AName) { return *static_cast<TGeoPList*>(Doc.GetObjectByName(AName)); }
};

// Room gives 0 - 0.85, TankA -0.85 - 0.1 = -0.95, TankB -0.85 + 0.25 = -0.6 and Void -0.6 - 0.05 =
// -0.65. The hull's own value of 1 enters none of these sums.
TEST_F(ArrangementPermeabilityTest, ActualValuesAddUpAlongThePathAndTheRootCountsZero) {
  EXPECT_DOUBLE_EQ(Actual("Hull"), 0);
  EXPECT_DOUBLE_EQ(Actual("Room"), -0.85);
  EXPECT_DOUBLE_EQ(Actual("TankA"), -0.95);
  EXPECT_DOUBLE_EQ(Actual("TankB"), -0.6);
  EXPECT_DOUBLE_EQ(Actual("Void"), -0.65);
}

// Room rises by 0.25, so each direct child's own value drops by 0.25: TankA from -0.1 to -0.35 and
// TankB from 0.25 to 0. Void keeps its own -0.05, because the sum at TankB has not moved.
TEST_F(ArrangementPermeabilityTest, WithAdjustmentAChildsEditKeepsItsGrandchildrensActualValues) {
  EditCompartmentPermeability(Tree, Entity("Room"), -0.6, true);
  EXPECT_DOUBLE_EQ(Own("Room"), -0.6);
  EXPECT_NEAR(Actual("TankA"), -0.95, 1e-12);
  EXPECT_NEAR(Actual("TankB"), -0.6, 1e-12);
  EXPECT_NEAR(Actual("Void"), -0.65, 1e-12) << "a grandchild of the room keeps its value through its parent";
  EXPECT_NEAR(Own("TankA"), -0.35, 1e-12);
  // One undo step takes back the room and its children.
  ASSERT_TRUE(Doc.CanUndo());
  Doc.Undo();
  Tree.CreateArrangement(Doc);
  EXPECT_DOUBLE_EQ(Own("Room"), -0.85);
  EXPECT_DOUBLE_EQ(Own("TankA"), -0.1);
}

// The children keep their own values, so the room's rise of 0.25 passes to every level below:
// TankA goes from -0.95 to -0.7.
TEST_F(ArrangementPermeabilityTest, WithoutAdjustmentTheDescendantsShiftByTheDifference) {
  EditCompartmentPermeability(Tree, Entity("Room"), -0.6, false);
  EXPECT_NEAR(Actual("TankA"), -0.95 + 0.25, 1e-12);
  EXPECT_NEAR(Actual("TankB"), -0.6 + 0.25, 1e-12);
  EXPECT_NEAR(Actual("Void"), -0.65 + 0.25, 1e-12);
  EXPECT_TRUE(Doc.Changed());
}

// The hull's own value goes from 1 to 0.5 and Room's sum from -0.85 to -1.35, while the root
// itself still answers 0.
TEST_F(ArrangementPermeabilityTest, ARootEditLowersEachDirectChildsActualValue) {
  Tree.RootCompartment()->SetPermeability(0.5);
  EXPECT_DOUBLE_EQ(Own("Hull"), 0.5);
  EXPECT_DOUBLE_EQ(Actual("Hull"), 0);
  EXPECT_NEAR(Actual("Room"), -0.85 - 0.5, 1e-12);
}

// The node outlives the deleted entity until the next build. Its geometry link is then null, and
// outline and permeability fall back to null and 0.
TEST_F(ArrangementPermeabilityTest, ANodeWhoseEntityIsGoneAnswersNothing) {
  TArrangementCompartment* Node = Tree.CompartmentsByName("TankA");
  Doc.Delete(Doc.GetObjectByName("TankA"));
  EXPECT_EQ(Node->Geometry(), nullptr);
  EXPECT_EQ(Node->GetContour(TContours()), nullptr);
  EXPECT_DOUBLE_EQ(Node->Permeability(), 0);
}

// The outline's extent in the drawing plane.
TMaxMin OutlineBox(const TPolyline& P) {
  // The box starts without extent and grows point by point, so an empty outline leaves it
  // unassigned.
  TMaxMin B;
  for (const TRPoint* Q : P) B.Add(Q->X, Q->Y, Q->Z);
  return B;
}

TEST_F(ArrangementPermeabilityTest, OutlinesSpanTheCompartmentInTheCutsDrawingPlane) {
  TArrangementCompartment* Room = Tree.CompartmentsByName("Room");
  struct TCase {
    TCoordComponent Plane;
    double At;
    double MinX, MaxX, MinY, MaxY;
  };
  // Room 5..35 x -4..4 x 0..8: a waterline gives X-Y, a transverse cut Y-Z, a buttock X-Z.
  for (const TCase& C : {TCase{ccZ, 3, 5, 35, -4, 4}, TCase{ccX, 12, -4, 4, 0, 8}, TCase{ccY, 1, 5, 35, 0, 8}}) {
    SCOPED_TRACE(int(C.Plane));
    TContours Stations;
    // Each cut is a contour set with a single station, given by its plane and its position.
    Stations.AddContour(C.Plane, C.At);
    std::unique_ptr<TPolyline> Outline = Room->GetContour(Stations);
    ASSERT_NE(Outline, nullptr);
    EXPECT_TRUE(Outline->Closed());
    EXPECT_TRUE(Outline->Filled());
    EXPECT_TRUE(Outline->Colored());
    EXPECT_EQ(Outline->FillColor(), 0xFF0000u) << "actual -0.85 is blue";
    EXPECT_EQ(Outline->DrawColor(), 0xFFFFFFu);
    const TMaxMin B = OutlineBox(*Outline);
    EXPECT_NEAR(B.MinX, C.MinX, 1e-6);
    EXPECT_NEAR(B.MaxX, C.MaxX, 1e-6);
    EXPECT_NEAR(B.MinY, C.MinY, 1e-6);
    EXPECT_NEAR(B.MaxY, C.MaxY, 1e-6);
    // The outline is laid flat into the drawing's X-Y plane whichever way the cut ran, so no
    // height is left in it.
    EXPECT_DOUBLE_EQ(B.MaxZ, 0);
  }
  TContours Missing;
  // The room ends at z = 8, so a cut at 50 meets nothing and gives null, not an empty outline.
  Missing.AddContour(ccZ, 50);
  EXPECT_EQ(Room->GetContour(Missing), nullptr);
}

// The tank covers y from 1 to 4 on one side. Mirrored, its waterline runs from -4 to 4, while the
// transverse outline, whose X is the ship's y, still starts at 1.
TEST_F(ArrangementTest, AWaterlineOfAMirroredCompartmentSpansBothSidesATransverseCutOneSide) {
  Add(Hull);
  TGeoPList* Side = Add({"SideTank", 10, 20, 1, 4, 1, 5, -0.85});
  Side->SetMirrored(true);
  Tree.CreateArrangement(Doc);
  TArrangementCompartment* Node = Tree.CompartmentsByName("SideTank");
  ASSERT_NE(Node, nullptr);
  TContours Waterline;
  Waterline.AddContour(ccZ, 3);
  std::unique_ptr<TPolyline> Plan = Node->GetContour(Waterline);
  ASSERT_NE(Plan, nullptr);
  const TMaxMin PlanBox = OutlineBox(*Plan);
  EXPECT_NEAR(PlanBox.MinY, -4, 1e-6);
  EXPECT_NEAR(PlanBox.MaxY, 4, 1e-6);
  TContours Transverse;
  Transverse.AddContour(ccX, 15);
  std::unique_ptr<TPolyline> Section = Node->GetContour(Transverse);
  ASSERT_NE(Section, nullptr);
  EXPECT_NEAR(OutlineBox(*Section).MinX, 1, 1e-6) << "a transverse cut is not mirrored";
}

// ---------------------------------------------------------------------------------------------
// The setup text

TEST(SetupTokens, ReadFromTheFrontOfTheText) {
  struct TCase {
    const char* Text;
    std::vector<std::string> Tokens;
  };
  // A bracketed group comes out as one token without its brackets. "()" still yields a token, an
  // empty one, and a group that is never closed also yields an empty token and ends the text.
  const TCase Cases[] = {
      {"Z=1 Z=3 Z=5 Z=7 Z=10 Z=12 PROF", {"Z=1", "Z=3", "Z=5", "Z=7", "Z=10", "Z=12", "PROF"}},
      {"  (X=10 X=30)   Z=2 ", {"X=10 X=30", "Z=2"}},
      {"()", {""}},
      {"Z=1 (X=1 X=2", {"Z=1", ""}},
      {"", {}},
      {"   ", {}},
      {"prof", {"prof"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    // ReadSetupToken cuts what it has read from the front of Remaining, so the loop ends once
    // nothing but blanks is left.
    std::string Remaining = C.Text, Token;
    std::vector<std::string> Tokens;
    while (ReadSetupToken(Remaining, Token)) Tokens.push_back(Token);
    EXPECT_EQ(Tokens, C.Tokens);
  }
  // What remains after a token is cut to 255 characters.
  std::string Long = "Z=1 " + std::string(300, 'A'), Token;
  ASSERT_TRUE(ReadSetupToken(Long, Token));
  EXPECT_EQ(Long.size(), 255u);
}

TEST(SetupTokens, ItemsByTheirFirstLetter) {
  struct TCase {
    const char* Word;
    TSetupItemKind Kind;
    const char* Value;
  };
  // The value is the text after "=", kept as written: "2*5" is not worked out here. Without "="
  // the whole word becomes the value, so "XPROF" is an X item and not a profile.
  const TCase Cases[] = {{"Z=1", siZ, "1"},       {"x=2*5", siX, "2*5"}, {"Y3", siY, "Y3"},  {"PROF", siProfile, ""},
                         {"Profile", siProfile, ""}, {"pRoF", siProfile, ""}, {"XPROF", siX, "XPROF"},
                         {"Q=1", siNone, ""},      {"", siNone, ""}};
  for (const TCase& C : Cases) {
    const TSetupItem Item = ParseSetupItem(C.Word);
    EXPECT_EQ(Item.Kind, C.Kind) << C.Word;
    EXPECT_EQ(Item.ValueText, C.Value) << C.Word;
  }
}

// With a hull and one tank, a cut through both gives two polylines, the hull's first. Item k of a
// setup therefore has its hull at index 2k and its tank at 2k + 1.
class DrawingFromSetupTest : public ArrangementTest {
protected:
  void SetUp() override {
    Add(Hull);
    Add({"Tank", 10, 20, -2, 2, 1, 5, -0.85});
    Tree.CreateArrangement(Doc);
  }
  // The polylines' extents (the hull outline comes first in every item).
  static std::vector<TMaxMin> Boxes(const TPolylineList& L) {
    std::vector<TMaxMin> B;
    for (int I = 0; I < L.Count(); ++I) B.push_back(OutlineBox(*L.GetPolyline(I)));
    return B;
  }
};

// The first plan is not moved: hull and tank keep the document's x and y.
TEST_F(DrawingFromSetupTest, ASingleWaterlineIsOnePlanInPlace) {
  std::unique_ptr<TPolylineList> D = Tree.DrawingFromSetup("Z=3", true);
  ASSERT_EQ(D->Count(), 2);
  const std::vector<TMaxMin> B = Boxes(*D);
  EXPECT_NEAR(B[0].MinX, 0, 1e-6);
  EXPECT_NEAR(B[0].MaxX, 40, 1e-6);
  EXPECT_NEAR(B[0].MinY, -5, 1e-6);
  EXPECT_NEAR(B[1].MinX, 10, 1e-6);
  EXPECT_EQ(D->GetPolyline(0)->FillColor(), 0x000000u) << "the hull is black";
  EXPECT_EQ(D->GetPolyline(1)->FillColor(), 0xFF0000u);
}

TEST_F(DrawingFromSetupTest, AGroupOfTwoWaterlinesIsSpacedByHalfABreadth) {
  // The expression 2*2 is worked out to 4, a height that cuts both the hull and the tank.
  std::unique_ptr<TPolylineList> D = Tree.DrawingFromSetup("(Z=3 Z=2*2)", true);
  ASSERT_EQ(D->Count(), 4);
  const std::vector<TMaxMin> B = Boxes(*D);
  // Hull breadth 10: the second plan starts 5 after the first ends, at the same height.
  EXPECT_NEAR(B[2].MinX, 40 + 5, 1e-6);
  EXPECT_NEAR(B[2].MinY, -5, 1e-6);
  // The tank keeps its place within the shifted plan: 45 for the plan's start plus its own x of
  // 10.
  EXPECT_NEAR(B[3].MinX, 45 + 10, 1e-6);
}

// A quarter of the breadth of 10 is 2.5. The plan ends at y = 5, the profile covers 7.5 to 17.5,
// and the section starts at 20.
TEST_F(DrawingFromSetupTest, RowsStackUpwardAQuarterBreadthApartWithTheirLeftEdgesAligned) {
  std::unique_ptr<TPolylineList> D = Tree.DrawingFromSetup("Z=3 prof X=15", true);
  ASSERT_EQ(D->Count(), 6);
  const std::vector<TMaxMin> B = Boxes(*D);
  // Plan -5..5; the profile (hull 0..10 high) starts 2.5 above it; the section above that.
  EXPECT_NEAR(B[2].MinY, 5 + 2.5, 1e-6);
  EXPECT_NEAR(B[2].MaxY, 5 + 2.5 + 10, 1e-6);
  EXPECT_NEAR(B[2].MinX, 0, 1e-6);
  EXPECT_NEAR(B[4].MinY, 17.5 + 2.5, 1e-6);
  EXPECT_NEAR(B[4].MinX, 0, 1e-6) << "the section's left edge (its -Y after mirroring) meets the plan's";
  // The section is as wide as the hull's breadth of 10, so its left edge has moved from -5 to 0.
  EXPECT_NEAR(B[4].MaxX - B[4].MinX, 10, 1e-6);
}

// Such a token must not leave a gap either, so every polyline is compared in position with the
// same setup written without it.
TEST_F(DrawingFromSetupTest, ATokenThatIsNoItemOrEmptyAddsNoRow) {
  std::unique_ptr<TPolylineList> Plain = Tree.DrawingFromSetup("Z=3 Z=4", true);
  for (const char* Text : {"Z=3 foo Z=4", "Z=3 () Z=4", "Z=3 (foo bar) Z=4"}) {
    SCOPED_TRACE(Text);
    std::unique_ptr<TPolylineList> D = Tree.DrawingFromSetup(Text, true);
    ASSERT_EQ(D->Count(), Plain->Count());
    for (int I = 0; I < D->Count(); ++I) {
      const TMaxMin A = OutlineBox(*D->GetPolyline(I)), B = OutlineBox(*Plain->GetPolyline(I));
      EXPECT_NEAR(A.MinY, B.MinY, 1e-9);
      EXPECT_NEAR(A.MinX, B.MinX, 1e-9);
    }
  }
}

TEST_F(DrawingFromSetupTest, UnfilledDrawingsCarryNoColour) {
  std::unique_ptr<TPolylineList> D = Tree.DrawingFromSetup("Z=3", false);
  ASSERT_GT(D->Count(), 0);
  for (int I = 0; I < D->Count(); ++I) {
    EXPECT_FALSE(D->GetPolyline(I)->Filled());
    EXPECT_FALSE(D->GetPolyline(I)->Colored());
  }
}

// Without a hull there is still a list object, only an empty one, so callers can use the result
// without a null check.
TEST_F(ArrangementTest, ADocumentWithoutArrangementGivesAnEmptyDrawing) {
  Tree.CreateArrangement(Doc);
  EXPECT_EQ(Tree.DrawingFromSetup(DefaultDrawingSetup, true)->Count(), 0);
}

} // namespace arrangement_test
} // namespace hulvane
